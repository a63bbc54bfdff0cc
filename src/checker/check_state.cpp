#include "checker/check_state.h"
