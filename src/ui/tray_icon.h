#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QIcon;
class QMenu;

namespace tarvo {

class NotificationService;

// The program's icon in the notification area: the tip "Tarvo", a click or
// double click asks for the main window back, the right button opens the
// "&SysTray" menu, and it announces incoming line calls while the setting
// "Anrufmeldung" is on: through the desktop's notification service where
// one runs, else as the icon's balloon. Where the desktop has no
// notification area it shows no icon, and the main window must stay
// reachable another way.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using AvailabilityCheck = std::function<bool()>;
    using MessageSink = std::function<void(const QString& title, const QString& text)>;

    // anrufmeldung: the setting, read live.
    TrayIcon(const QIcon& icon, QMenu* menu, const bool& anrufmeldung, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a notification area; tests pretend.
    void setAvailabilityCheck(AvailabilityCheck check) { m_available = std::move(check); }
    // Where balloons go instead of the icon; for tests.
    void setMessageSink(MessageSink sink) { m_sink = std::move(sink); }
    // The desktop's service tried before the balloon; the session bus's
    // org.freedesktop.Notifications unless set.
    void setNotificationService(std::unique_ptr<NotificationService> service);

    bool isAvailable() const { return m_available(); }
    // Shown from the end of start-up to the end of shutdown.
    void add();
    void remove();
    bool isAdded() const { return m_added; }

    // Shows a short notification headed `summary`, unless the setting is
    // off or the desktop has neither a notification service nor an area.
    void announce(const QString& summary, const QString& text);

    QSystemTrayIcon& icon() { return m_icon; }

signals:
    void restoreRequested();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showBalloon(const QString& text);

    QSystemTrayIcon m_icon;
    const bool& m_anrufmeldung;
    AvailabilityCheck m_available = &QSystemTrayIcon::isSystemTrayAvailable;
    MessageSink m_sink;
    std::unique_ptr<NotificationService> m_notifications;
    bool m_added = false;
};

} // namespace tarvo
