/*
 * Maps the fixed number of appointment rows to and from the settings store under the group
 * Termine, each field stored as its name plus the row index, e.g. Datum3. Loading converts each
 * stored field with from_store_text, keeps a row only when canShow accepts it and records the
 * index of any row it refuses. Saving converts every field of every row with to_store_text and
 * hands them all to a single writeAll.
 */
#include "appointment_store.h"

#include "settings_backend.h"
#include "settings_store.h"

namespace tarvo {

namespace {

const QString kGroup = QStringLiteral("Termine");

struct StoredField {
    const char* name;
    // Pointer to the AppointmentRow member that this stored field fills, so loading and saving
    // walk the same table.
    QString AppointmentRow::*text;
};
const std::array kFields = {StoredField{"Datum", &AppointmentRow::datum},
                            StoredField{"Uhrzeit", &AppointmentRow::uhrzeit},
                            StoredField{"Aktion", &AppointmentRow::aktion}};

QString valueName(const StoredField& field, int index)
{
    return QLatin1String(field.name) + QString::number(index);
}

} // namespace

LoadedAppointments loadAppointmentRows(SettingsBackend& store)
{
    LoadedAppointments loaded;
    for (int i = 0; i < kAppointmentRows; ++i) {
        AppointmentRow row;
        for (const StoredField& field : kFields) {
            // A value missing from the store leaves that field as the default-constructed row has
            // it.
            if (const std::optional<QString> stored = store.read(kGroup, valueName(field, i)))
                row.*field.text = from_store_text(*stored);
        }
        if (canShow(row))
            loaded.rows[static_cast<std::size_t>(i)] = row;
        else
            loaded.dropped << i;
    }
    return loaded;
}

bool saveAppointmentRows(SettingsBackend& store, const AppointmentRows& rows)
{
    QList<SettingsValue> values;
    for (int i = 0; i < kAppointmentRows; ++i) {
        for (const StoredField& field : kFields)
            values << SettingsValue{kGroup, valueName(field, i), to_store_text(rows[static_cast<std::size_t>(i)].*field.text)};
    }
    return store.writeAll(values);
}

QString droppedAppointmentsText(const QList<int>& dropped)
{
    QStringList numbers;
    for (int index : dropped)
        numbers << QString::number(shownRowNumber(index));
    // One dropped row gets the singular sentence and several get the plural one, with their
    // numbers joined by commas; the numbers come from shownRowNumber, not from the raw index.
    if (numbers.size() == 1)
        return QStringLiteral("Der gespeicherte Termin in Zeile %1 ist nicht lesbar und wurde verworfen.")
            .arg(numbers.front());
    return QStringLiteral("Die gespeicherten Termine in den Zeilen %1 sind nicht lesbar und wurden verworfen.")
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace tarvo
