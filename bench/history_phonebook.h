#pragma once

#include "history_address.h"

// Prints how long importing a vCard file of 10 000 contacts into the phone
// book on the given store takes, and what naming a call's number costs,
// the first time and from the cache.
bool measurePhonebook(const tarvo::HistoryAddress& address);
