// Finding REFPROP's files (fluid files ".FLD" and ".PPF", mixture files
// ".MIX" and the mixing-parameter file) inside the REFPROP folder, as a
// standard installation lays them out: in the folder itself or in its
// subfolder FLUIDS (mixture files: MIXTURES), folder and file names matched
// without regard to case.
#pragma once

#include <string>
#include <vector>

namespace Vedur {

// The mixing-parameter file of a REFPROP installation.
constexpr const char* kRefpropMixingFile = "HMX.BNC";

// A plain file name: not empty, without "/", "\" or "..".
bool isPlainRefpropName(const std::string& name);

// The full path (links followed) of the REFPROP file named name: folder/name,
// else folder/FLUIDS/name (MIXTURES for a name containing ".MIX" in any
// case), folder and file names matched without regard to case (an exact
// match first). Empty when the name is not plain, when there is no such
// regular file, or when the file found lies outside the folder.
std::string findRefpropFile(const std::string& folder, const std::string& name);

// The files of a REFPROP medium, found by findRefpropFile.
struct RefpropMediumFiles {
    std::vector<std::string> components;  // full paths, in the order of the names
    std::string mixing;                   // full path, or "hmx.bnc" when the folder has none
    // Empty when every file was found and fits REFPROP's buffers; else the
    // message (without the leading product word) saying what is wrong.
    std::string error;
};
RefpropMediumFiles findRefpropMediumFiles(const std::string& folder, const std::vector<std::string>& names);

}  // namespace Vedur
