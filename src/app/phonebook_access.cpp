#include "phonebook_access.h"

#include "history_address.h"
#include "history_database.h"
#include "phone_number_reader.h"
#include "phonebook_store.h"
#include "settings.h"

namespace tarvo {

PhonebookAccess::PhonebookAccess(const Settings& settings)
    : m_reader(std::make_unique<PhoneNumberReader>(DialPlan{settings.landesvorwahl, settings.ortsvorwahl}))
{
    const std::optional<HistoryAddress> address = parseHistoryAddress(settings.anrufdatenbank, &m_problem);
    if (!address)
        return;
    HistoryDatabase::Opening opening = HistoryDatabase::open(*address);
    m_problem = opening.message;
    m_database = std::move(opening.database);
    if (m_database)
        m_store = std::make_unique<PhonebookStore>(*m_database, *m_reader);
}

PhonebookAccess::~PhonebookAccess() = default;

} // namespace tarvo
