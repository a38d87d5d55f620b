// Kept for callers that still include the old path; the courseware object lives in norvel/.
#pragma once

#include "cwdata/norvel/CICwIfo.h"
