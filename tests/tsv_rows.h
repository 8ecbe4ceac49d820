#pragma once
// Reading the tab-separated test data in tests/data.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The rows of tests/data/NAME after its heading line, split at tabs; a row with fewer than
// minFields fields is a test failure and is left out.
inline std::vector<std::vector<std::string>> readTsvRows(const std::string& name,
                                                         std::size_t minFields) {
    const std::string path = std::string(GEOTIME_SOURCE_DIR) + "/tests/data/" + name;
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(file, line);  // the heading
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() < minFields) {
            ADD_FAILURE() << "short row in " << name << ": " << line;
            continue;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}
