#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

namespace tarvo {

// The program's windows by name ("frm_eg"). A modeless window exists once:
// the first opening makes it, later ones bring the open one forward, and
// closing discards it. Knows no model: each window's maker hands it its objects.
class WindowRegistry {
public:
    using Maker = std::function<QWidget*(QWidget* parent)>;

    // Modeless windows are made as children of `owner`.
    explicit WindowRegistry(QWidget& owner) : m_owner(owner) {}

    void add(const QString& name, Maker make);
    bool contains(const QString& name) const { return m_windows.count(name) != 0; }
    QStringList names() const;

    // Shown, raised and active; null for an unknown name, and for a window
    // still being made (a maker may wait for the PBX, and a second click
    // comes in during that wait).
    QWidget* open(const QString& name);
    template <typename Window> Window* open(const QString& name) { return qobject_cast<Window*>(open(name)); }

    // A window of its own for a modal run (the start-up dialogs), owned by the caller.
    std::unique_ptr<QWidget> make(const QString& name, QWidget* parent) const;

private:
    struct Entry {
        Maker make;
        QPointer<QWidget> open;
        bool making = false;
    };

    QWidget& m_owner;
    std::map<QString, Entry> m_windows;
};

} // namespace tarvo
