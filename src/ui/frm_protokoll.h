#pragma once

#include <QWidget>

class QTreeWidget;

namespace tarvo {

class CallLog;
struct CallLogFields;

// "Protokoll": the calls that end while it is open, one row each, the parts
// of its call-log line in columns under their headings. It starts empty
// every time; closing discards it.
class frm_protokoll : public QWidget {
    Q_OBJECT
public:
    explicit frm_protokoll(CallLog& callLog, QWidget* parent = nullptr);

private:
    void addCall(const CallLogFields& call);
    // Each column as wide as the widest thing it can show.
    void fitColumns();

    QTreeWidget* m_list;
};

} // namespace tarvo
