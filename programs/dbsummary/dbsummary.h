// programs/dbsummary/dbsummary.h - what a database stores, counted per class
// through the object store.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct ClassCount {
    std::string cls;
    long objects = 0;
};

// Counts the objects of every class of the catalogue (each class's own table,
// subclasses apart) on the open connection, in class order. 1 done; 3 a
// failure, already reported.
[[nodiscard]] Rc summary_count_classes(std::vector<ClassCount> &out);

// Connects, counts, prints the classes that hold objects and the total, and
// disconnects. 0 done, 3 failed (reported).
Rc summary_run(const char *connection);
