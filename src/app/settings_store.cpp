/*
 * Reads and writes the program's settings and the eight terminals' aliases and cost factors as
 * registry values under one root, and words the messages about them. visit_values fixes one order
 * of paths. StoredTexts walks that order to turn each field into its stored text, and Loader walks
 * it to convert each stored text back; the wrapper types KeptWhenMissing, Bounded and AreaCode
 * choose how a value is read. settings_load records the unread values and the texts as loaded, and
 * settings_save consults them to leave unread values alone and to judge a refused write.
 */
#include "settings_store.h"

#include "charge_numbers.h"
#include "cla_registry.h"
#include "prompts.h"
#include "settings_backend.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tarvo {

namespace {

// A stored text that is no value of its setting's type.
struct ConversionFailure {
    // This is the reason shown when a conversion gives none; conversions with a more exact reason
    // pass their own text.
    QString why = QStringLiteral("kein gültiger Wert");
};

// A setting that stores written before it existed do not hold: a missing
// value keeps the default instead of reading as false.
template <class Field>
struct KeptWhenMissing {
    // A reference, so a wrapper built inside visit_values writes straight into the setting it
    // wraps.
    Field& field;
};
template <class Field>
KeptWhenMissing<Field> keptWhenMissing(Field& field)
{
    return {field};
}

// A whole number that only counts from min to max, of a setting that
// stores written before it existed lack: a missing value keeps the default.
template <class Int>
struct Bounded {
    Int& field;
    // Both bounds are inclusive and checked after rounding: bounded(x, 1, 999) rejects a stored
    // "1000", and "0.4" too, since it rounds to 0.
    int min;
    int max;
};
template <class Int>
Bounded<Int> bounded(Int& field, int min, int max)
{
    return {field, min, max};
}

// An area code as the number reader needs it: digits without the leading
// 0 of national dialling, or nothing. Missing in older stores: none.
template <class Field>
struct AreaCode {
    Field& field;
};
template <class Field>
AreaCode<Field> areaCode(Field& field)
{
    return {field};
}

// Every path in visit_values is appended to this root, and lostSettingsText strips its length
// again to show short names.
const QString kRoot = QStringLiteral("HKCU\\Software\\Holmbrek\\Tarvo\\");

// Longest leading decimal number after leading blanks ("." as the point);
// 0 when there is none.
double leading_number(const QString& text)
{
    // Example: " -12.5x" skips the blank, takes the sign, gets 12 from the digits and 0.5 from
    // ".5", and returns -12.5. Both "abc" and "" return 0, so text without digits reads as zero
    // rather than failing.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    auto isDigit = [&](qsizetype at) {
        return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
    };
    double whole = 0; // grows to infinity for absurdly long texts, which no range accepts
    while (isDigit(i))
        whole = whole * 10 + text.at(i++).digitValue();
    QString frac;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i))
            frac += text.at(i++);
    }
    // The fraction digits go through the C locale, so "." is the point whatever the system locale
    // is.
    const double fraction = frac.isEmpty() ? 0.0 : QLocale::c().toDouble(QStringLiteral("0.") + frac);
    const double value = whole + fraction;
    return negative ? -value : value;
}

// Nearest integer, halves to the even neighbour.
double round_half_even(double x)
{
    // Examples: 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. For -2.5 the floor is -3, diff is 0.5
    // and fmod gives -1, so the result is -2.
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

std::int64_t stored_integer(const QString& stored, std::int64_t min, std::int64_t max)
{
    // Rounding comes before the range check, so "255.4" becomes 255 and passes 0..255, while
    // "255.5" rounds to 256 and throws. The negated test also throws for NaN, and an infinite
    // value fails either bound.
    const double value = round_half_even(leading_number(from_store_text(stored)));
    if (!(value >= static_cast<double>(min) && value <= static_cast<double>(max)))
        throw ConversionFailure{};
    return static_cast<std::int64_t>(value);
}

bool stored_boolean(const QString& stored)
{
    // Empty text is false. The words are compared case-insensitively after trimming, so " wahr "
    // is true. Any other text must be a finite C-locale number, which is true unless zero: "-1" is
    // true, "0.0" is false, and "ja" throws.
    if (stored.isEmpty())
        return false;
    const QString text = stored.trimmed();
    for (const char* yes : {"True", "Wahr"})
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* no : {"False", "Falsch"})
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        throw ConversionFailure{};
    return number != 0.0;
}

// Every stored value in its fixed order, handed to `visit(path, field)`;
// the field's type selects the conversion. Loading and saving share it so
// both keep the same order and paths.
template <class S, class Teg, class Visit>
void visit_values(S& s, Teg& teg, Visit&& visit)
{
    // Terminal slots 0 to 7 are numbered 21 to 28 in the paths, so teg[0] is stored under
    // "Endgerät 21".
    for (int i = 0; i < 8; ++i)
        visit(QStringLiteral("Aliasnamen\\Endgerät %1").arg(21 + i), teg[i].alias);
    visit(QStringLiteral("Start\\LoadKonf_Anlage"), s.start_konf_anlage);
    visit(QStringLiteral("Start\\LoadKonf_EG"), s.start_konf_eg);
    visit(QStringLiteral("Start\\LoadKosten"), s.start_kosten);
    visit(QStringLiteral("Start\\ShowInfo"), s.start_info);
    visit(QStringLiteral("Start\\Minimize"), s.start_minimiert);
    for (int i = 0; i < 8; ++i)
        visit(QStringLiteral("Kostenfaktoren\\Endgerät %1").arg(21 + i), teg[i].kfaktor);
    visit(QStringLiteral("ComPort"), s.com_port);
    visit(QStringLiteral("DiagReaktivierung"), s.diag_reaktivierung);
    visit(QStringLiteral("Protokoll"), s.protokoll);
    visit(QStringLiteral("Protokolldatei"), s.protokolldatei);
    visit(QStringLiteral("Screening"), s.screening);
    visit(QStringLiteral("ISDN-Karte"), s.isdn_karte);
    visit(QStringLiteral("ISDN-XP-WarnungDone"), s.isdn_xp_warnung_done);
    visit(QStringLiteral("ZusPreset"), s.zus_preset);
    visit(QStringLiteral("Mindestgesprächsdauer"), s.mindestdauer);
    visit(QStringLiteral("ComDevice"), s.com_device);
    // From here on, the wrappers let a missing value keep the field's default; the plain fields
    // above are read whether or not their value exists.
    visit(QStringLiteral("Anrufmeldung"), keptWhenMissing(s.anrufmeldung));
    visit(QStringLiteral("Standort"), keptWhenMissing(s.standort));
    visit(QStringLiteral("Anrufdatenbank"), keptWhenMissing(s.anrufdatenbank));
    visit(QStringLiteral("Rufnummernkuerzung"), bounded(s.rufnummernkuerzung, 0, 4));
    // The upper bound is the largest int16 value, 32767.
    visit(QStringLiteral("Aufbewahrung"), bounded(s.aufbewahrung, 0, std::numeric_limits<std::int16_t>::max()));
    visit(QStringLiteral("Landesvorwahl"), bounded(s.landesvorwahl, 1, 999));
    visit(QStringLiteral("Ortsvorwahl"), areaCode(s.ortsvorwahl));
    visit(QStringLiteral("Webzugang"), keptWhenMissing(s.webzugang));
    visit(QStringLiteral("WebZertifikat"), keptWhenMissing(s.webzertifikat));
    visit(QStringLiteral("WebSchluessel"), keptWhenMissing(s.webschluessel));
    visit(QStringLiteral("WebVerbindungen"), bounded(s.webverbindungen, 1, 10000));
}

// Every value as the full path and the text it is stored as.
struct StoredTexts {
    // One entry per visited field in visit_values order, so index i is the same setting in every
    // list that storedTexts builds.
    QList<RegistryValue> values;

    void add(const QString& path, const QString& text) { values << RegistryValue{kRoot + path, text}; }
    // Text goes through to_store_text, so an empty text is written as a single blank.
    void operator()(const QString& path, const QString& field) { add(path, to_store_text(field)); }
    void operator()(const QString& path, bool field)
    {
        add(path, field ? QStringLiteral("True") : QStringLiteral("False"));
    }
    void operator()(const QString& path, const Currency& field) { add(path, field.toStoreText()); }
    // Integers are written as plain decimal digits, which stored_integer reads back unchanged.
    void operator()(const QString& path, std::uint8_t field) { add(path, to_store_text(QString::number(field))); }
    void operator()(const QString& path, std::int16_t field) { add(path, to_store_text(QString::number(field))); }
    // The wrappers only change how a value is read; each one is written exactly as its plain field
    // is.
    template <class Field>
    void operator()(const QString& path, KeptWhenMissing<Field> setting)
    {
        (*this)(path, setting.field);
    }
    template <class Int>
    void operator()(const QString& path, Bounded<Int> setting)
    {
        (*this)(path, setting.field);
    }
    template <class Field>
    void operator()(const QString& path, AreaCode<Field> setting)
    {
        (*this)(path, setting.field);
    }
};

// The result has the order and size of visit_values, which settings_load, settings_save and
// lostSettingsText rely on when they compare entries by index.
QList<RegistryValue> storedTexts(const Settings& s, const std::array<cla_teg, 8>& teg)
{
    StoredTexts texts;
    visit_values(s, teg, texts);
    return texts.values;
}

// A cost factor as stored, or as a German user types it: "0,12" is 0.12.
Currency stored_factor(const QString& stored)
{
    // Only commas become points. Parsing the result is left to Currency, and convert then rejects
    // anything isTariffFactor does not accept.
    QString text = stored;
    return Currency::fromLenientText(text.replace(QLatin1Char(','), QLatin1Char('.')));
}

struct Loader {
    cla_Registry& reg;
    SettingsLoadResult& result;
    // Counted before each read, so when the store throws, reached is the 1-based position of the
    // value that failed.
    int& reached; // values read so far, in the fixed order

    template <class Field>
    void operator()(const QString& path, Field& field) const
    {
        reg.setKey(kRoot + path);
        ++reached;
        // A plain field is converted even when its value is missing. A RegistryError from reg is
        // not caught in Loader; it ends the whole walk in settings_load.
        load(path, reg.getValue(), field);
    }
    template <class Field>
    void operator()(const QString& path, KeptWhenMissing<Field> setting) const
    {
        reg.setKey(kRoot + path);
        ++reached;
        // A missing value is counted but not converted, so the field keeps its default and nothing
        // is reported.
        if (reg.keyExists())
            load(path, reg.getValue(), setting.field);
    }
    template <class Int>
    void operator()(const QString& path, Bounded<Int> setting) const
    {
        reg.setKey(kRoot + path);
        ++reached;
        if (reg.keyExists())
            load(path, reg.getValue(), setting);
    }
    template <class Field>
    void operator()(const QString& path, AreaCode<Field> setting) const
    {
        reg.setKey(kRoot + path);
        ++reached;
        if (reg.keyExists())
            load(path, reg.getValue(), setting);
    }
    // One value on its own: one that cannot be read keeps what the field
    // holds and is reported, and the next value is read all the same.
    template <class Field>
    void load(const QString& path, const QString& stored, Field& field) const
    {
        try {
            // The store turned bytes that were no UTF-8 into replacement
            // characters; taken as they are, the value would be saved back
            // without the user's text.
            if (stored.contains(QChar::ReplacementCharacter))
                throw ConversionFailure{QStringLiteral("kein gültiger UTF-8-Text")};
            convert(stored, field);
        } catch (const ConversionFailure& failure) {
            // convert throws before it assigns, so shownText still sees the value the field had
            // and reports it as the one in effect.
            result.problems << SettingsProblem{path, stored, shownText(field), failure.why};
            // Marking the full path unread makes settings_save skip it while the program leaves it
            // unchanged, so the unreadable stored text survives a save.
            result.unread << kRoot + path;
        }
    }
    // Text is only unpacked from the single-blank convention; any text is accepted.
    static void convert(const QString& stored, QString& field) { field = from_store_text(stored); }
    static void convert(const QString& stored, bool& field) { field = stored_boolean(stored); }
    static void convert(const QString& stored, Currency& field)
    {
        // Example: a stored "0,12" becomes 0.12 and is kept only if isTariffFactor accepts it.
        const Currency factor = stored_factor(stored);
        if (!isTariffFactor(factor))
            throw ConversionFailure{};
        field = factor;
    }
    static void convert(const QString& stored, std::uint8_t& field)
    {
        field = static_cast<std::uint8_t>(stored_integer(stored, 0, 255));
    }
    static void convert(const QString& stored, std::int16_t& field)
    {
        field = static_cast<std::int16_t>(stored_integer(stored, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
    }
    template <class Int>
    static void convert(const QString& stored, Bounded<Int> setting)
    {
        // setting is a copy, but its field is a reference, so the assignment reaches the setting
        // itself.
        setting.field = static_cast<Int>(stored_integer(stored, setting.min, setting.max));
    }
    static void convert(const QString& stored, AreaCode<QString> setting)
    {
        // Accepts the empty text or one to five digits not starting with 0: "89" passes, while
        // "089" and "123456" fail.
        static const QRegularExpression areaCode(QStringLiteral("^([1-9][0-9]{0,4})?$"));
        // Trimming comes before the match, so " 89 " is kept in the field as "89".
        const QString text = from_store_text(stored).trimmed();
        if (!areaCode.match(text).hasMatch())
            throw ConversionFailure{QStringLiteral("keine Ortsvorwahl (bis zu fünf Ziffern ohne die führende 0)")};
        setting.field = text;
    }
    // The value in effect as the user would write it: texts as they are,
    // the rest as stored.
    static QString shownText(const QString& field) { return field; }
    static QString shownText(AreaCode<QString> setting) { return setting.field; }
    template <class Field>
    static QString shownText(const Field& field)
    {
        // Other types are shown through the same conversion as saving, so the user sees "True" or
        // "0" exactly as the store would hold it.
        StoredTexts texts;
        texts(QString(), field);
        return texts.values.front().text;
    }
};

} // namespace

QString to_store_text(const QString& text)
{
    // Round trip: "" is stored as " " and read back as "". A text that is a single blank also
    // reads back as empty.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString from_store_text(const QString& text)
{
    return text == QLatin1String(" ") ? QString() : text;
}

bool settings_root_exists(cla_Registry& reg)
{
    // Leaves reg set to the root key; every later access sets its own key first.
    reg.setKey(kRoot);
    return reg.keyExists();
}

SettingsLoadResult settings_load(cla_Registry& reg, Settings& s, std::array<cla_teg, 8>& teg)
{
    SettingsLoadResult result;
    // On a first start nothing is read and asLoaded stays empty, so a later refused save counts as
    // a loss.
    if (!settings_root_exists(reg)) {
        result.erster_start = true;
        return result;
    }
    int reached = 0;
    try {
        visit_values(s, teg, Loader{reg, result, reached});
    } catch (const RegistryError& e) {
        result.error = e.number;
    }
    // Built from the fields after loading, with defaults and kept values included, so it is
    // exactly what a save right now would write.
    result.asLoaded = storedTexts(s, teg);
    // The store failed at value `reached`: that one and the rest were not read.
    if (result.error) {
        // Example: if the store fails on the third value, reached is 3, and indices 2 onward are
        // marked unread. The fixed order keeps index and path in step.
        for (qsizetype i = reached - 1; i < result.asLoaded.size(); ++i)
            result.unread << result.asLoaded[i].path;
    }
    return result;
}

bool settings_save(cla_Registry& reg, const Settings& s, const std::array<cla_teg, 8>& teg,
                   SettingsLoadResult& loaded)
{
    // Compared by index with asLoaded, which works because both lists come from storedTexts in the
    // same order.
    const QList<RegistryValue> current = storedTexts(s, teg);
    QList<RegistryValue> values;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // An unread value is written again only once its current text differs from the text it had
        // right after loading.
        const bool unreadAndUnchanged = loaded.unread.contains(current[i].path) && i < loaded.asLoaded.size()
                                     && current[i] == loaded.asLoaded[i];
        if (!unreadAndUnchanged)
            values << current[i];
    }
    bool saved = false;
    try {
        // A thrown error counts as a refused write, the same as false.
        saved = reg.setValues(values);
    } catch (const RegistryError&) {
    }
    if (saved) {
        // Saved paths are no longer unread; unread values that were skipped stay in the set for
        // the next save.
        for (const RegistryValue& value : values)
            loaded.unread.remove(value.path);
        // From now on, the next save and lostSettingsText compare against what was just saved.
        loaded.asLoaded = current;
        return true;
    }
    // A store the program may only read lost nothing if nothing changed.
    return !loaded.asLoaded.isEmpty() && current == loaded.asLoaded;
}

bool settings_save(cla_Registry& reg, const Settings& s, const std::array<cla_teg, 8>& teg)
{
    // With an empty result nothing is skipped as unread, and a refused write always returns false.
    SettingsLoadResult nothingLoaded;
    return settings_save(reg, s, teg, nothingLoaded);
}

QString lostSettingsText(const Settings& s, const std::array<cla_teg, 8>& teg, const SettingsLoadResult& loaded)
{
    // Names beyond these few are counted, not listed: a message box
    // must stay readable.
    constexpr qsizetype kNamesListed = 5;
    const QList<RegistryValue> current = storedTexts(s, teg);
    // The sizes differ when nothing was loaded, as on a first start, so every setting is named as
    // lost.
    if (loaded.asLoaded.size() != current.size())
        return QStringLiteral("alle Einstellungen dieses Laufs");
    QStringList changed;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // Names are paths below the root, such as "ComPort" or "Start\LoadKosten".
        if (current[i] != loaded.asLoaded[i])
            changed << current[i].path.mid(kRoot.size());
    }
    // Example: seven changed names keep the first five and add "2 weitere".
    if (changed.size() > kNamesListed) {
        const qsizetype more = changed.size() - kNamesListed;
        changed.resize(kNamesListed);
        changed << QStringLiteral("%1 weitere").arg(more);
    }
    return QStringLiteral("die Änderungen an ") + changed.join(QStringLiteral(", "));
}

void saveSettingsReportingFailure(SettingsBackend& store, Prompts& prompts, const Settings& s,
                                  const std::array<cla_teg, 8>& teg, SettingsLoadResult& loaded)
{
    // The registry view is built over the given backend for this one save; writeProblem is asked
    // only after a refusal.
    cla_Registry registry(store);
    if (!settings_save(registry, s, teg, loaded))
        prompts.message(settingsSaveErrorText(store.location(), store.writeProblem(), lostSettingsText(s, teg, loaded)),
                        PromptIcon::Error);
}

QString settingsSaveErrorText(const QString& location, const QString& reason, const QString& lost)
{
    QString text = QStringLiteral("Die Einstellungen konnten nicht in \"%1\" gespeichert werden").arg(location);
    // An empty reason drops the colon part, so the location is followed directly by the sentence
    // about what is lost.
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text + QStringLiteral(". Verloren ist damit: %1.").arg(lost);
}

QString unreadableSettingsText(const QString& location, const QString& reason)
{
    return QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: %2.").arg(location, reason);
}

QString settingsProblemsText(const QList<SettingsProblem>& problems)
{
    QStringList lines;
    for (const SettingsProblem& problem : problems)
        lines << QStringLiteral("Einstellung „%1“: „%2“ ist %3, es gilt „%4“.")
                     .arg(problem.name, problem.stored, problem.why, problem.kept);
    return lines.join(QLatin1Char('\n'));
}

QString emptySettingsText(const QString& location)
{
    return QStringLiteral("Die Einstellungsdatei „%1“ enthält keine Einstellungen. Tarvo beginnt wie beim ersten "
                          "Start.")
        .arg(location);
}

QString settingsErrorText(std::uint32_t number)
{
    QString text;
    // Numbers not listed fall to the generic text, and every result carries the "Fehler: " prefix.
    switch (number) {
    case 0x80040202: text = QStringLiteral("Ungültiger Schlüssel"); break;
    case 0x80040203: text = QStringLiteral("Unbekannter Hauptschlüssel"); break;
    case 0x80040205: text = QStringLiteral("Schlüssel wird nicht erstellt"); break;
    case 0x80040207: text = QStringLiteral("Keine Zuweisung möglich"); break;
    case 0x80040208: text = QStringLiteral("Fehler beim Lesen des Schlüssels"); break;
    case 0x8004020C: text = QStringLiteral("Falsche Binärdaten"); break;
    case 0x8004020F: text = QStringLiteral("Fehler beim Erstellen eines Schlüssels"); break;
    default: text = QStringLiteral("Unbekannter Fehler"); break;
    }
    return QStringLiteral("Fehler: ") + text;
}

void settings_error_message(Prompts& prompts, std::uint32_t number)
{
    // Shown without an icon, unlike the error icon of a refused save.
    prompts.message(settingsErrorText(number), PromptIcon::None);
}

} // namespace tarvo
