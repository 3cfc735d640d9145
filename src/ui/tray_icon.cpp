#include "tray_icon.h"

#include "desktop_notifications.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

namespace tarvo {

namespace {
// Long enough to read a number, short enough not to pile up.
constexpr int kAnnouncementMs = 8000;
} // namespace

TrayIcon::TrayIcon(const QIcon& icon, QMenu* menu, const bool& anrufmeldung, QObject* parent)
    : QObject(parent)
    , m_icon(icon)
    , m_anrufmeldung(anrufmeldung)
{
    m_icon.setToolTip(QStringLiteral("Tarvo"));
    // The toolkit opens the menu on the right button itself.
    m_icon.setContextMenu(menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setNotificationService(std::unique_ptr<NotificationService> service)
{
    m_notifications = std::move(service);
}

void TrayIcon::add()
{
    m_added = true;
    if (isAvailable())
        m_icon.show();
}

void TrayIcon::remove()
{
    m_added = false;
    m_icon.hide();
}

void TrayIcon::announce(const QString& summary, const QString& text)
{
    if (!m_anrufmeldung || !m_added)
        return;
    // Made on first use, so a program that never announces never reaches the bus.
    if (!m_notifications)
        m_notifications = std::make_unique<FreedesktopNotifications>(QDBusConnection::sessionBus(), m_icon.icon());
    const QPointer<TrayIcon> alive(this);
    const auto balloon = [alive, text] {
        if (alive)
            alive->showBalloon(text);
    };
    if (!m_notifications->notify(summary, text, balloon))
        balloon();
}

void TrayIcon::showBalloon(const QString& text)
{
    // Qt's own balloon only where the desktop shows none of its own.
    if (!isAvailable())
        return;
    const QString title = QStringLiteral("Tarvo");
    if (m_sink)
        m_sink(title, text);
    else
        m_icon.showMessage(title, text, m_icon.icon(), kAnnouncementMs);
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        emit restoreRequested();
}

} // namespace tarvo
