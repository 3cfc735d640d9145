#pragma once

#include <QWidget>

class QListWidget;

namespace tarvo {

class CallLog;

// "Protokoll": the calls that end while it is open, one call-log line each.
// It starts empty every time; closing discards it.
class frm_protokoll : public QWidget {
    Q_OBJECT
public:
    explicit frm_protokoll(CallLog& callLog, QWidget* parent = nullptr);

private:
    void addLine(const QString& line);

    QListWidget* m_list;
};

} // namespace tarvo
