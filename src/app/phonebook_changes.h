#pragma once

#include <QObject>

namespace tarvo {

// The program's word that its phone book changed (an entry added, changed
// or deleted, a file imported) through any of the connections its windows
// keep to it, so that the names shown elsewhere follow. Said on the thread
// that changed the book; each listener hears it on its own thread.
class PhonebookChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

} // namespace tarvo
