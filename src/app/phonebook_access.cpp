#include "phonebook_access.h"

#include "history_database.h"
#include "phone_number_reader.h"
#include "phonebook_changes.h"
#include "phonebook_directory.h"
#include "phonebook_store.h"
#include "settings.h"

namespace tarvo {

PhonebookAccess::PhonebookAccess(const Settings& settings, PhonebookChanges* changes, QObject* parent)
    : QObject(parent)
    , m_reader(std::make_unique<PhoneNumberReader>(DialPlan{settings.landesvorwahl, settings.ortsvorwahl}))
{
    HistoryDatabase::Opening opening = HistoryDatabase::open(settings.anrufdatenbank);
    m_problem = opening.message;
    m_database = std::move(opening.database);
    if (!m_database)
        return;
    m_store = std::make_unique<PhonebookStore>(*m_database, *m_reader);
    if (!changes)
        return;
    m_store->setOnChange([changes] { emit changes->changed(); });
    // Heard on this object's thread, which owns the connection the names are read on.
    connect(changes, &PhonebookChanges::changed, this, &PhonebookAccess::readNamesAgain);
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

void PhonebookAccess::readNamesAgain()
{
    // Names not asked for yet are read when they are; a book that cannot be
    // read now keeps the names read before.
    if (m_directory && m_directory->reload(&m_problem))
        emit namesChanged();
}

} // namespace tarvo
