#include "app/pending.h"

#define WEAK __attribute__((weak))
