#include "desktop_notifications.h"

#include "program_identity.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QIcon>

namespace tarvo {

namespace {

constexpr char kPath[] = "/org/freedesktop/Notifications";
// The name the desktop entry gives its icon in the theme.
constexpr char kIconName[] = "tarvo";
constexpr int kIconSize = 48;
// Long enough to read a number, short enough not to pile up.
constexpr int kExpireMs = 8000;

// The "image-data" hint: width, height, row stride, alpha, bits per
// sample, samples per pixel, then the RGBA bytes.
struct ImageData {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data)
{
    const QImage image = data.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Only needed for the type's registration; the program never reads one.
const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData& data)
{
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    data.image = QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride,
                        QImage::Format_RGBA8888)
                     .copy();
    return argument;
}

} // namespace

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::ImageData)

namespace tarvo {

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection& bus, const QIcon& icon)
    : m_bus(bus)
    , m_image(icon.pixmap(kIconSize).toImage())
{
    qDBusRegisterMetaType<ImageData>();
}

QString FreedesktopNotifications::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

bool FreedesktopNotifications::serviceRuns() const
{
    const QDBusConnectionInterface* bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return false;
    // A service the bus starts on demand counts: many desktops start theirs
    // only with the first notification.
    return bus->isServiceRegistered(serviceName()).value()
        || bus->activatableServiceNames().value().contains(serviceName());
}

bool FreedesktopNotifications::notify(const QString& summary, const QString& body, Failed failed)
{
    if (!serviceRuns())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), QString::fromLatin1(kPath), serviceName(),
                                                       QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), identity::desktopId());
    if (!m_image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageData{m_image}));
    call << identity::programName() << 0u << QString::fromLatin1(kIconName) << summary << body << QStringList()
         << hints << kExpireMs;
    // Not waited for: a slow notification daemon must not stall the link.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [failed = std::move(failed)](QDBusPendingCallWatcher* answered) {
                         if (answered->isError() && failed)
                             failed();
                         answered->deleteLater();
                     });
    return true;
}

} // namespace tarvo
