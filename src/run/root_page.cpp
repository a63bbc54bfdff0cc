#include "run/root_page.h"
