#pragma once

#include <QWidget>

namespace tarvo {

class LineList;

// A window that lists traffic lines while it is shown, with a "Schließen"
// button; closing discards the lines. The two debug windows are this with
// their own caption, list and source.
class DebugWindow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        const char* name;      // the window's objectName
        const char* title;
        const char* listName;  // the list's objectName
        const char* listText;  // what a screen reader calls the list
        bool fixedPitch;       // Courier, so the hex columns line up
    };

    DebugWindow(const Look& look, QWidget* parent);

    // Taken only while the window is shown.
    void addLine(const QString& line);

private:
    LineList* m_list;
};

} // namespace tarvo
