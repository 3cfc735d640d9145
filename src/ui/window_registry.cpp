/*
 * Keeps a map from names to makers; open makes at most one tracked window per name, while make
 * returns untracked ones.
 */
#include "window_registry.h"

namespace tarvo {

void WindowRegistry::add(const QString& name, Maker make)
{
    // Re-adding a name replaces its maker and forgets the window it had open.
    m_windows[name] = Entry{std::move(make), nullptr};
}

QStringList WindowRegistry::names() const
{
    QStringList result;
    for (const auto& [name, entry] : m_windows)
        result << name;
    return result;
}

QWidget* WindowRegistry::open(const QString& name)
{
    const auto found = m_windows.find(name);
    if (found == m_windows.end())
        return nullptr;
    Entry& entry = found->second;
    if (entry.making)
        return nullptr;
    QPointer<QWidget>& window = entry.open;
    if (!window) {
        // Guards against a re-entrant open of this name, which then returns null.
        entry.making = true;
        window = entry.make(&m_owner);
        entry.making = false;
        // Closing then deletes the window, the QPointer turns null, and the next open makes a new
        // one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

std::unique_ptr<QWidget> WindowRegistry::make(const QString& name, QWidget* parent) const
{
    const auto found = m_windows.find(name);
    if (found == m_windows.end())
        return nullptr;
    return std::unique_ptr<QWidget>(found->second.make(parent));
}

} // namespace tarvo
