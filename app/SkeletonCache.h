// Skeleton nodes built through the process-wide skeleton-data cache: each json + atlas pair is
// parsed once per process (at most 100 files); the bookkeeping lives in the key-value store
// and launch resets it.
#pragma once
#include <string>

#include "engine/fx/Skeleton.h"

eng::SkeletonAnimation* createSkeletonWithCache(const std::string& jsonFile, const std::string& atlasFile, float scale);
// Launch step: clears the cached flags of every atlas file registered by earlier runs.
void resetSkeletonCacheJournal();
// Drops the in-memory table (tests).
void clearSkeletonCacheForTests();
