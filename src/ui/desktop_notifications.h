#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <functional>

class QIcon;

namespace tarvo {

// Shows a short notification through the desktop's own notification service.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    using Failed = std::function<void()>;
    // False when the desktop has no such service: nothing was shown, and
    // the caller shows the text its own way. A service that is there but
    // then refuses (or cannot be started) calls `failed` later instead.
    virtual bool notify(const QString& summary, const QString& body, Failed failed) = 0;
};

// org.freedesktop.Notifications on a D-Bus bus, the session bus for the
// program. The desktop draws the notification in its own style and keeps it
// in its history, as it does for every other program.
class FreedesktopNotifications final : public NotificationService {
public:
    // icon: the program's picture, sent along for a program that is not
    // installed, whose icon name the desktop's theme does not know.
    FreedesktopNotifications(const QDBusConnection& bus, const QIcon& icon);

    bool notify(const QString& summary, const QString& body, Failed failed) override;

    static QString serviceName();

private:
    bool serviceRuns() const;

    QDBusConnection m_bus;
    QImage m_image;
};

} // namespace tarvo
