// Reference data lives in shared/ beside the repository.
#pragma once

#include <string>

inline std::string shared_data(const std::string& name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../shared/data/" + name;
}
