#include "net/state.h"

NetState net;
