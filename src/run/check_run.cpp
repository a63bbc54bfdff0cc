#include "run/check_run.h"
