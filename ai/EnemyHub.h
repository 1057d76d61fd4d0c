#pragma once
// An enemy's hub and its reset, the two components the match controller drives (pause, resume, return).
#include "ai/Enemy_Master.h"
#include "ai/Enemy_Reset.h"
