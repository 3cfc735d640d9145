#pragma once

#include <QString>

namespace tarvo {

// Where the site's PBX is in the telephone network: what a number without
// country or area code means there.
struct DialPlan {
    int countryCode = 49; // Landesvorwahl
    QString areaCode;     // Ortsvorwahl without the leading 0 ("30"); empty: local numbers cannot be read
};

} // namespace tarvo
