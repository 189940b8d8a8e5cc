// Turning a model source into its files: the hierarchy, one mesh per node with shapes, the
// animation, the base pose of a skinned model and the descriptors.
#pragma once

#include "tools/modelc/model_source.h"

#include <string>
#include <utility>
#include <vector>

struct BuiltFile {
    std::string path; // below the data folder, '/' between folders, lower case
    std::vector<u8> bytes;
};

// Files of a model whose hierarchy lies at models/<name>/<name>.hrc.
bool build_model_files(const ModelSource& source, std::vector<BuiltFile>* out, std::string* error);
