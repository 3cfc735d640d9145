#pragma once

#include "capi_backend.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvo::test {

// A CAPI card in memory: hands out queued messages one per fetch and records
// every call made to it. Every backend made for it shares its state, so a
// card signed on again finds what the test set.
struct FakeCapiCard {
    unsigned registerResult = capi::kOk;
    unsigned emptyResult = capi::kQueueEmpty; // what a fetch from an empty queue gives
    unsigned applId = 7;
    QList<QByteArray> incoming;
    QList<QByteArray> put;
    QStringList calls; // "register", "put", "get", "release"
    QString lost;
    int made = 0; // backends made for this card
    std::function<void(const QString& call)> onCall; // after recording it

    void record(const QString& call)
    {
        calls << call;
        if (onCall)
            onCall(call);
    }
};

class FakeCapiBackend final : public CapiBackend {
public:
    explicit FakeCapiBackend(FakeCapiCard& card) : m_card(card) {}

    unsigned capiRegister(const CapiRegistration&, unsigned& applId) override
    {
        m_card.record(QStringLiteral("register"));
        applId = m_card.applId;
        return m_card.registerResult;
    }
    unsigned putMessage(unsigned, std::span<const std::uint8_t> message) override
    {
        m_card.record(QStringLiteral("put"));
        m_card.put << QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
        return capi::kOk;
    }
    unsigned getMessage(unsigned, std::span<const std::uint8_t>& message) override
    {
        m_card.record(QStringLiteral("get"));
        message = {};
        if (m_card.incoming.isEmpty())
            return m_card.emptyResult;
        m_current = m_card.incoming.takeFirst();
        message = {reinterpret_cast<const std::uint8_t*>(m_current.constData()), std::size_t(m_current.size())};
        return capi::kOk;
    }
    unsigned release(unsigned) override
    {
        m_card.record(QStringLiteral("release"));
        return capi::kOk;
    }
    QString lostReason() const override { return m_card.lost; }

private:
    FakeCapiCard& m_card;
    QByteArray m_current;
};

inline auto fakeCapiFactory(FakeCapiCard& card)
{
    return [&card]() -> std::unique_ptr<CapiBackend> {
        ++card.made;
        return std::make_unique<FakeCapiBackend>(card);
    };
}

} // namespace tarvo::test
