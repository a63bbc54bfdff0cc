#include "bench/site_generator.h"
