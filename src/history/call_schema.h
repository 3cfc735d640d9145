#pragma once

#include "schema_migrations.h"

namespace tarvo {

// The steps of the call table, oldest first.
const QList<SchemaStep>& callSchema();

} // namespace tarvo
