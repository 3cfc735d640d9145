/*
 * Holds a password in a single fixed libsodium buffer of kCapacity bytes. The constructor
 * allocates it, append fills it one byte at a time, clear zeroes it and the destructor frees it.
 */
#include "secret_bytes.h"

#include "password_hash.h"

#include <new>
#include <sodium.h>

namespace tarvo {

SecretBytes::SecretBytes()
{
    ensureSodium();
    m_data = static_cast<char*>(sodium_malloc(kCapacity));
    if (!m_data)
        throw std::bad_alloc();
}

SecretBytes::~SecretBytes()
{
    sodium_free(m_data); // wipes the buffer
}

bool SecretBytes::append(char c)
{
    if (isFull())
        return false;
    m_data[m_size++] = c;
    return true;
}

void SecretBytes::clear()
{
    sodium_memzero(m_data, kCapacity);
    m_size = 0;
}

bool SecretBytes::equals(const SecretBytes& other) const
{
    // The lengths are compared first. sodium_memcmp then compares the bytes in time that does not
    // depend on where they differ.
    return m_size == other.m_size && sodium_memcmp(m_data, other.m_data, m_size) == 0;
}

} // namespace tarvo
