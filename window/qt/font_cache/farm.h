// A farm: a folder of links to the selected font files (links/) and
// fontconfig's cache of it (fontconfig/), which fontconfig reads at later starts
// instead of the fonts. A farm is named by the files it links to, as they are,
// so every record of the same files shares one, made and scanned once. Each
// program that starts with a farm holds it (a shared lock on its lock file)
// for as long as it runs, and only a farm that no program holds is removed.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::fontcache {

// 32 hexadecimal digits of the files' paths and of which version of each.
std::string farmName(const std::vector<std::string>& files);

std::string linksFolder(const std::string& farm);
std::string fontconfigCacheFolder(const std::string& farm);

// Makes the farm `farms`/`name` of `files`, with its cache, unless it is
// there already; true when it is there and held by this program.
bool makeFarm(const std::string& farms, const std::string& name,
              const std::vector<std::string>& files);

// True when the farm's links are exactly `files`, in order, each to a
// regular file: nothing else in it, nothing that could block a reader.
bool linksHold(const std::string& farm, const std::vector<std::string>& files);

// Holds the farm for the rest of this program; false where it is not there,
// or another program is removing it.
bool holdFarm(const std::string& farm);

// Removes the farms in `farms` that no program holds, but `keep`.
void removeUnheldFarms(const std::string& farms, const std::string& keep);

// Removes the farms that earlier versions made in `folder`
// (fonts-<time>-<process>.d, held by no lock) once they are a day old.
void removeEarlierFarms(const std::string& folder);

} // namespace tarnwick::fontcache
