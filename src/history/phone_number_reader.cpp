/*
 * Reads numbers from call records and the phone book into libphonenumber's PhoneNumber under the
 * site's DialPlan, then formats them. e164 and read go through readNumber, which strips separators
 * and rejects internal and short numbers. It then tries the text as given, then without the access
 * digit, then as a local number under the plan's area code. display, place and endings parse E.164
 * text directly with validNumber. All readers share the PhoneNumberUtil singleton and one static
 * geocoder; m_region is fixed in the constructor.
 */
#include "phone_number_reader.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>

#include <optional>

namespace tarvo {

namespace pn = i18n::phonenumbers;

namespace {

pn::PhoneNumberUtil& util()
{
    return *pn::PhoneNumberUtil::GetInstance();
}

// Loading the geocoder's tables costs; one for the process, and it locks
// itself.
pn::PhoneNumberOfflineGeocoder& geocoder()
{
    static pn::PhoneNumberOfflineGeocoder instance;
    return instance;
}

// A parse error and a parsed but invalid number both give nullopt.
std::optional<pn::PhoneNumber> validNumber(const QString& text, const std::string& region)
{
    pn::PhoneNumber number;
    if (util().Parse(text.toStdString(), region, &number) != pn::PhoneNumberUtil::NO_PARSING_ERROR
        || !util().IsValidNumber(number))
        return std::nullopt;
    return number;
}

// The digits, with "+" where it leads; nothing for text that holds more
// than digits and the usual separators ("Unbekannt", "0301234xx").
QString cleanedDigits(const QString& number)
{
    QString cleaned;
    cleaned.reserve(number.size());
    // Example: "030/123-45" gives "03012345" and "+49 30" gives "+4930". A '+' after a digit is no
    // separator, so "0+1" gives empty text.
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            cleaned += c;
        else if (c == QLatin1Char('+') && cleaned.isEmpty())
            cleaned += c;
        else if (!QStringLiteral(" -/().").contains(c))
            return {};
    }
    return cleaned;
}

QString formatted(const pn::PhoneNumber& number, pn::PhoneNumberUtil::PhoneNumberFormat format)
{
    std::string text;
    util().Format(number, format, &text);
    return QString::fromStdString(text);
}

QString displayOf(const pn::PhoneNumber& number, const DialPlan& plan)
{
    // Numbers of the plan's own country are shown in national format, all others in international
    // format.
    return formatted(number, number.country_code() == plan.countryCode ? pn::PhoneNumberUtil::NATIONAL
                                                                       : pn::PhoneNumberUtil::INTERNATIONAL);
}

QString placeOf(const pn::PhoneNumber& number, const DialPlan& plan, const std::string& region)
{
    if (util().GetNumberType(number) == pn::PhoneNumberUtil::MOBILE)
        return QStringLiteral("Mobilfunk");
    // Own country: a city or nothing ("Deutschland" would say nothing).
    // Abroad: the city where known, else the country.
    const icu::Locale german("de");
    return QString::fromStdString(number.country_code() == plan.countryCode
                                      ? geocoder().GetDescriptionForNumber(number, german, region)
                                      : geocoder().GetDescriptionForNumber(number, german));
}

// The number as the dial plan reads it; nothing for one that is no valid
// phone number.
std::optional<pn::PhoneNumber> readNumber(const QString& number, const DialPlan& plan, const std::string& region)
{
    const QString digits = cleanedDigits(number);
    // Empty cleaned text, fewer than three digits, or 21..28 all give no number.
    if (digits.size() < 3 || PhoneNumberReader::isInternal(digits))
        return std::nullopt;
    // Example: countryCode 49, areaCode "30" and subscriber "1234567" are tried as "+49301234567".
    // Without an area code there is no local reading.
    const auto local = [&](const QString& subscriber) -> std::optional<pn::PhoneNumber> {
        if (plan.areaCode.isEmpty())
            return std::nullopt;
        return validNumber(QLatin1Char('+') + QString::number(plan.countryCode) + plan.areaCode + subscriber, region);
    };
    if (digits.startsWith(QLatin1Char('+')))
        return validNumber(digits, region);
    // Digits without a leading '+' or 0 are a subscriber number in the plan's area.
    if (!digits.startsWith(QLatin1Char('0')))
        return local(digits);
    // As a caller or a typed number first; then as dialled, after the
    // line-access digit.
    if (auto read = validNumber(digits, region))
        return read;
    // The first 0 is then taken as the access digit: a rest starting with 0 is read as a national
    // number, any other rest as a local one.
    const QString afterAccess = digits.mid(1);
    return afterAccess.startsWith(QLatin1Char('0')) ? validNumber(afterAccess, region) : local(afterAccess);
}

} // namespace

PhoneNumberReader::PhoneNumberReader(DialPlan plan)
    : m_plan(std::move(plan))
{
    // m_region is the region for text without '+', used by every parse below.
    util().GetRegionCodeForCountryCode(m_plan.countryCode, &m_region);
}

bool PhoneNumberReader::isInternal(const QString& number)
{
    const QString digits = number.trimmed();
    // Only exactly "21".."28" after trimming: "2", "20" and "29" are not internal.
    return digits.size() == 2 && digits.at(0) == QLatin1Char('2') && digits.at(1) >= QLatin1Char('1')
        && digits.at(1) <= QLatin1Char('8');
}

QString PhoneNumberReader::e164(const QString& number) const
{
    const auto read = readNumber(number, m_plan, m_region);
    return read ? formatted(*read, pn::PhoneNumberUtil::E164) : QString();
}

PhoneNumberReader::Reading PhoneNumberReader::read(const QString& number) const
{
    const auto read = readNumber(number, m_plan, m_region);
    // For unreadable text, display is the text unchanged.
    if (!read)
        return {{}, number, {}};
    return {formatted(*read, pn::PhoneNumberUtil::E164), displayOf(*read, m_plan), placeOf(*read, m_plan, m_region)};
}

QString PhoneNumberReader::display(const QString& e164) const
{
    const auto number = validNumber(e164, m_region);
    return number ? displayOf(*number, m_plan) : e164;
}

QString PhoneNumberReader::place(const QString& e164) const
{
    const auto number = validNumber(e164, m_region);
    return number ? placeOf(*number, m_plan, m_region) : QString();
}

QStringList PhoneNumberReader::endings(const QString& e164) const
{
    const auto number = validNumber(e164, m_region);
    if (!number)
        return {};
    std::string significant;
    util().GetNationalSignificantNumber(*number, &significant);
    QStringList endings{QString::fromStdString(significant)};
    // Example: "+49301234567" with plan 49/"30" has the significant number "301234567" and gives
    // ["301234567", "1234567"]. The second ending is added only when something follows the area
    // code.
    if (number->country_code() == m_plan.countryCode && !m_plan.areaCode.isEmpty()
        && endings.first().startsWith(m_plan.areaCode) && endings.first().size() > m_plan.areaCode.size())
        endings << endings.first().mid(m_plan.areaCode.size());
    return endings;
}

} // namespace tarvo
