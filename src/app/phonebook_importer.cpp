/*
 * Runs each import on a thread of its own, where a PhonebookAccess opens its own connection. The
 * worker fills a result shared with the finished handler, which runs on this object's thread,
 * clears m_thread so start() works again, and emits finished().
 */
#include "phonebook_importer.h"

#include "phonebook_access.h"

#include <QThread>
#include <memory>

namespace tarvo {

PhonebookImporter::PhonebookImporter(const Settings& settings, PhonebookChanges* changes, QObject* parent)
    : QObject(parent), m_settings(settings), m_changes(changes)
{
}

PhonebookImporter::~PhonebookImporter()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
}

void PhonebookImporter::start(const QString& path)
{
    if (m_thread)
        return;
    // Shared by both lambdas: the worker writes it, and the handler reads it only after the thread
    // has finished.
    auto result = std::make_shared<PhonebookImport>();
    m_thread = QThread::create([settings = m_settings, changes = m_changes, path, result] {
        // The connection is opened and closed on this thread.
        PhonebookAccess book(settings, changes);
        if (book.store())
            *result = importPhonebookFile(path, *book.store());
        else
            result->problem = book.problem();
    });
    m_thread->setObjectName(QStringLiteral("Telefonbuch-Import"));
    connect(m_thread, &QThread::finished, this, [this, result] {
        // deleteLater, because this handler runs from the thread's own finished signal.
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(*result);
    });
    m_thread->start();
}

} // namespace tarvo
