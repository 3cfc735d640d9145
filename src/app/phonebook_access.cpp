#include "phonebook_access.h"

#include "history_database.h"
#include "phone_number_reader.h"
#include "phonebook_directory.h"
#include "phonebook_store.h"
#include "settings.h"

namespace tarvo {

PhonebookAccess::PhonebookAccess(const Settings& settings)
    : m_reader(std::make_unique<PhoneNumberReader>(DialPlan{settings.landesvorwahl, settings.ortsvorwahl}))
{
    HistoryDatabase::Opening opening = HistoryDatabase::open(settings.anrufdatenbank);
    m_problem = opening.message;
    m_database = std::move(opening.database);
    if (m_database)
        m_store = std::make_unique<PhonebookStore>(*m_database, *m_reader);
}

PhonebookAccess::~PhonebookAccess() = default;

PhonebookDirectory* PhonebookAccess::directory()
{
    if (!m_directory && m_store) {
        m_directory = std::make_unique<PhonebookDirectory>(*m_store, *m_reader);
        // A book that cannot be read now leaves the numbers without names.
        m_directory->reload(&m_problem);
    }
    return m_directory.get();
}

} // namespace tarvo
