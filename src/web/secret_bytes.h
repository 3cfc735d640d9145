#pragma once

#include <QByteArrayView>
#include <cstddef>

namespace tarvo {

// A password while it is needed: a fixed buffer from libsodium's guarded
// memory (kept out of swap), wiped when it goes. It never grows, so no
// copy is left behind in freed memory.
class SecretBytes {
public:
    static constexpr std::size_t kCapacity = 1024;

    SecretBytes();
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    // False, and nothing kept, when the buffer is full.
    bool append(char c);
    void clear();
    bool isEmpty() const { return m_size == 0; }
    bool isFull() const { return m_size == kCapacity; }
    QByteArrayView view() const { return {m_data, qsizetype(m_size)}; }
    bool equals(const SecretBytes& other) const;

private:
    char* m_data;
    std::size_t m_size = 0;
};

} // namespace tarvo
