#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QIcon;
class QMenu;

namespace tarvo {

// The program's icon in the notification area: the tip "Tarvo", a click or
// double click asks for the main window back, the right button opens the
// "&SysTray" menu, and it announces incoming line calls while the setting
// "Anrufmeldung" is on. Where the desktop has no notification area it
// shows nothing, and the main window must stay reachable another way.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using AvailabilityCheck = std::function<bool()>;
    using MessageSink = std::function<void(const QString& title, const QString& text)>;

    // anrufmeldung: the setting, read live.
    TrayIcon(const QIcon& icon, QMenu* menu, const bool& anrufmeldung, QObject* parent = nullptr);

    // Whether the desktop has a notification area; tests pretend.
    void setAvailabilityCheck(AvailabilityCheck check) { m_available = std::move(check); }
    // Where announcements go instead of the icon's own balloon; for tests.
    void setMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    bool isAvailable() const { return m_available(); }
    // Shown from the end of start-up to the end of shutdown.
    void add();
    void remove();
    bool isAdded() const { return m_added; }

    // Shows the text as a short notification, unless the setting is off or
    // there is no notification area to show it in.
    void announce(const QString& text);

    QSystemTrayIcon& icon() { return m_icon; }

signals:
    void restoreRequested();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    const bool& m_anrufmeldung;
    AvailabilityCheck m_available = &QSystemTrayIcon::isSystemTrayAvailable;
    MessageSink m_sink;
    bool m_added = false;
};

} // namespace tarvo
