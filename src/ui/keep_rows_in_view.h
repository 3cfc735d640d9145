#pragma once

class QAbstractItemView;

namespace tarvo {

// Rows put in at the top of a view's model push what the user looks at
// down; a view scrolled away from the top moves along with them, so the
// rows it shows stay put. At the top, the new rows show.
void keepRowsInViewOnInsertAtTop(QAbstractItemView& view);

} // namespace tarvo
