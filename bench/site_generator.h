// Deterministic synthetic sites.
#pragma once
