// programs/dbsummary/dbsummary.cpp - counts the objects of every class through
// the object store (the class catalogue lists the classes; test_object counts
// each one's rows through its class select), so what it prints is what the
// rest of the suite can read back.
#include "programs/dbsummary/dbsummary.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "meta/catalogue/catalogue.h"

Rc summary_count_classes(std::vector<ClassCount> &out)
{
    out.clear();
    std::unique_ptr<ClassCtlgRec *[]> list(get_class_list());
    if (!list)
        return RC_FAILED;
    for (ClassCtlgRec **p = list.get(); *p != nullptr; ++p) {
        int32_t count = 0;
        Rc rc = test_object((*p)->CLASS_ID, 1, nullptr, -1, &count, TRANS_END_CALLER);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
        out.push_back({(*p)->CLASS_ID, rc == RC_OK ? static_cast<long>(count) : 0L});
    }
    return RC_OK;
}

Rc summary_run(const char *connection)
{
    if (trans_connect(connection) != RC_OK)
        return RC_FAILED;
    std::vector<ClassCount> counts;
    Rc rc = summary_count_classes(counts);
    disconnect_at_end();
    if (rc != RC_OK)
        return RC_FAILED;
    long total = 0, used = 0;
    std::printf("%-32s %8s\n", "class", "objects");
    for (const ClassCount &c : counts) {
        if (c.objects == 0)
            continue;
        std::printf("%-32s %8ld\n", c.cls.c_str(), c.objects);
        total += c.objects;
        ++used;
    }
    std::printf("%ld objects in %ld of %zu classes\n", total, used, counts.size());
    return RC_DB_ERROR;
}
