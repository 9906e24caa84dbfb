// bench/bench_plain_checkout.h - the floor of the check-out benchmarks: a
// check-out and check-in of documents with one dataset each written plainly,
// the rows by hand-written statements through sqlite3 / libpq and the files
// moved with the bare vault client, as the world of those benchmarks holds
// them: documents of a released revision in the release area VREL, checked
// out into the working area W1 by "ann".
//
// Check-out of a document (key, rev) to the next revision: the released
// revision read, its dataset link with the dataset and its area read; the
// new revision inserted (a copy of the old one, not approved, in work, the
// old one marked as being revised), the new dataset generation inserted in
// the working area with its link, a history row; the file fetched from the
// release area into the working folder. One transaction for the run.
// Check-in: each new revision's dataset link read, the working file put into
// the release area as the new generation, the dataset moved to the release
// area, the new revision approved and released, the old one's validity
// ended, a history row; one transaction, the working copies removed after
// the commit.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_plain_vault.h"

namespace plaincheckout {

// One document of a run: its key, the released revision and the next one.
struct Doc {
    std::string key, rev, next;
};

class Runner {
public:
    // next_id: the next of the reference's own row ids (from 50,000,000, far
    // from those the database hands out), kept by the caller between runs.
    Runner(plainvault::Db &db, plainvault::Client &vault, long long &next_id) : db_(db), vault_(vault), next_id_(next_id)
    {
    }

    // The check-out of docs; false when a statement or a fetch failed.
    bool check_out(const std::vector<Doc> &docs)
    {
        stamp();
        if (!db_.exec("BEGIN"))
            return false;
        bool ok = folder("W1", work_) && folder("VREL", rel_);
        for (std::size_t i = 0; ok && i < docs.size(); ++i)
            ok = out_one(docs[i]);
        return db_.exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    }

    // The check-in of docs (their next revisions); false on a failure.
    bool check_in(const std::vector<Doc> &docs)
    {
        stamp();
        if (!db_.exec("BEGIN"))
            return false;
        bool ok = folder("W1", work_) && folder("VREL", rel_);
        std::vector<std::string> copies;
        for (std::size_t i = 0; ok && i < docs.size(); ++i)
            ok = in_one(docs[i], copies);
        ok = db_.exec(ok ? "COMMIT" : "ROLLBACK") && ok;
        for (const std::string &c : copies)
            if (ok && ::unlink(c.c_str()) != 0)
                ok = false;
        return ok;
    }

private:
    static std::string trimmed(const char *t)
    {
        std::string s = t;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // Today's date (YYYYMMDD), the time (HHMM) and the time stamp.
    void stamp()
    {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        char b[32];
        std::snprintf(b, sizeof b, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        today_ = b;
        hhmm_ = std::to_string(tm.tm_hour * 100 + tm.tm_min);
        systime_ = today_ + std::to_string(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
    }

    std::string id() { return std::to_string(next_id_++); }

    bool folder(const std::string &area, std::string &out)
    {
        out.clear();
        if (!db_.run("SELECT AREA_NAME FROM AREA WHERE AREA_KEY = ?", {area},
                     [&](const std::vector<const char *> &r) { out = trimmed(r[0]); }) ||
            out.empty())
            return false;
        if (out.back() != '/')
            out += '/';
        return true;
    }

    // The dataset linked to a revision: key, generation, file name.
    bool linked(const std::string &key, const std::string &rev, std::string &dset, std::string &gen,
                std::string &name)
    {
        int found = 0;
        return db_.run("SELECT l.DSET_KEY, l.DSET_REVISION, d.DSET_NAME FROM DOC_DATASET l JOIN DATASET d ON "
                       "d.DSET_KEY = l.DSET_KEY AND d.REVISION = l.DSET_REVISION WHERE l.DOC_KEY = ? AND "
                       "l.REVISION = ?",
                       {key, rev},
                       [&](const std::vector<const char *> &r) {
                           dset = trimmed(r[0]);
                           gen = trimmed(r[1]);
                           name = trimmed(r[2]);
                           ++found;
                       }) &&
            found == 1;
    }

    bool history(const Doc &d, const std::string &from, const char *type)
    {
        return db_.run("INSERT INTO CHECK_DOC (ZZ_ID, DB_ZZ_ID, DOC_KEY_FROM, REVISION_FROM, DOC_KEY_TO, REVISION_TO, "
                       "CHECKED_BY, CHECKED_DATE, CHECKED_TIME, EO_ID, CHECK_TYPE) VALUES (?, 1, ?, ?, ?, ?, 'ann', ?, "
                       "?, '', ?)",
                       {id(), d.key, from, d.key, d.next, today_, hhmm_, type});
    }

    bool out_one(const Doc &d)
    {
        int status = -1;
        if (!db_.run("SELECT STATUS FROM DOC WHERE DOC_KEY = ? AND REVISION = ?", {d.key, d.rev},
                     [&](const std::vector<const char *> &r) { status = std::atoi(r[0]); }) ||
            status != 7)
            return false;
        std::string dset, gen, name;
        if (!linked(d.key, d.rev, dset, gen, name))
            return false;
        char next_gen[16];
        std::snprintf(next_gen, sizeof next_gen, "%03d", std::atoi(gen.c_str()) + 1);
        return db_.run("INSERT INTO DOC (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, DOC_KEY, REVISION, DATE_APPROVAL, CREATE_DATE, "
                       "PREV_REVISION, STATUS, DOC_NAME, AUTHOR, ZZ_SYSTIME, DOC_TYPE, DATE_EFF_FROM, DATE_EFF_THRU, "
                       "UPDATE_DATE, CLASSIFICATION, EO_ID, APP_FORMAT_TYPE, INTEGER1, INTEGER2, INTEGER3, INTEGER4, "
                       "INTEGER5, STRING1, STRING2, STRING3, STRING4, STRING5, CAGE_CODE, CUST_DOC_NO, CUST_DOC_REV, "
                       "NO_OF_ECN, LIFE_CYCLE) SELECT CAST(? AS INTEGER), DB_ZZ_ID, 0, DOC_KEY, CAST(? AS "
                       "VARCHAR(6)), -2147483647, CAST(? AS INTEGER), REVISION, 0, DOC_NAME, 'ann', CAST(? AS "
                       "VARCHAR(15)), DOC_TYPE, CAST(? AS INTEGER), DATE_EFF_THRU, CAST(? AS INTEGER), "
                       "CLASSIFICATION, '', APP_FORMAT_TYPE, INTEGER1, INTEGER2, INTEGER3, INTEGER4, INTEGER5, "
                       "STRING1, STRING2, STRING3, STRING4, STRING5, CAGE_CODE, CUST_DOC_NO, CUST_DOC_REV, NO_OF_ECN, "
                       "LIFE_CYCLE FROM DOC WHERE DOC_KEY = ? AND REVISION = ?",
                       {id(), d.next, today_, "V-" + d.next, today_, today_, d.key, d.rev}) &&
            db_.run("UPDATE DOC SET STATUS = 8 WHERE DOC_KEY = ? AND REVISION = ?", {d.key, d.rev}) &&
            db_.run("INSERT INTO DATASET (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, DSET_KEY, REVISION, DSET_NAME, AREA_KEY, FORMAT, "
                    "TITLE_TYPE, PROJECT_ID, DESCRIPTION, STORAGE_ID, ORIG_AREA_KEY, CLASSIFICATION, PAGE_SIZE, "
                    "PAGE_NO, SCALE, INTEGER1, INTEGER2, INTEGER3, INTEGER4, INTEGER5, STRING1, STRING2, STRING3, "
                    "STRING4, STRING5) SELECT CAST(? AS INTEGER), DB_ZZ_ID, 0, DSET_KEY, CAST(? AS VARCHAR(6)), "
                    "DSET_NAME, 'W1', FORMAT, TITLE_TYPE, PROJECT_ID, DESCRIPTION, STORAGE_ID, '', CLASSIFICATION, "
                    "PAGE_SIZE, PAGE_NO, SCALE, INTEGER1, INTEGER2, INTEGER3, INTEGER4, INTEGER5, STRING1, STRING2, "
                    "STRING3, STRING4, STRING5 FROM DATASET WHERE DSET_KEY = ? AND REVISION = ?",
                    {id(), next_gen, dset, gen}) &&
            db_.run("INSERT INTO DOC_DATASET (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, DOC_KEY, REVISION, DSET_KEY, DSET_REVISION, "
                    "INFORMATION) VALUES (?, 1, 0, ?, ?, ?, ?, '')",
                    {id(), d.key, d.next, dset, next_gen}) &&
            history(d, d.rev, "1") &&
            vault_.get(rel_ + name + "." + std::to_string(std::atoi(gen.c_str())), work_ + name) == 0;
    }

    bool in_one(const Doc &d, std::vector<std::string> &copies)
    {
        std::string dset, gen, name;
        if (!linked(d.key, d.next, dset, gen, name))
            return false;
        const std::string copy = work_ + name;
        // A release-area generation is never overwritten: a plain send.
        if (vault_.put(copy, rel_ + name + "." + std::to_string(std::atoi(gen.c_str())), false) != 0)
            return false;
        copies.push_back(copy);
        return db_.run("UPDATE DATASET SET AREA_KEY = 'VREL', ORIG_AREA_KEY = 'W1' WHERE DSET_KEY = ? AND "
                       "REVISION = ?",
                       {dset, gen}) &&
            db_.run("UPDATE DOC SET DATE_APPROVAL = ?, STATUS = 7, ZZ_SYSTIME = ? WHERE DOC_KEY = ? AND "
                    "REVISION = ?",
                    {today_, systime_, d.key, d.next}) &&
            db_.run("UPDATE DOC SET STATUS = 7, DATE_EFF_THRU = ? WHERE DOC_KEY = ? AND REVISION = ?",
                    {today_, d.key, d.rev}) &&
            history(d, d.next, "0");
    }

    plainvault::Db &db_;
    plainvault::Client &vault_;
    std::string work_, rel_, today_, hhmm_, systime_;
    long long &next_id_;
};

// What the two check-out benchmarks share of a world (the documents
// "B<i>" released at rev[i] with their dataset's generation gen[i] in
// rel, the raw connection, the bare client, the reference's next row id,
// each pass's sums and why a step failed).

// The reference's check-out and check-in of the documents [from, to).
template <class World>
bool ref_batch(World &w, int from, int to)
{
    std::vector<Doc> docs;
    for (int i = from; i < to; ++i) {
        const char r = w.rev[static_cast<std::size_t>(i)];
        docs.push_back({"B" + std::to_string(i), std::string(1, r), std::string(1, static_cast<char>(r + 1))});
    }
    Runner run(*w.raw, *w.plain, w.next_id);
    return run.check_out(docs) && run.check_in(docs);
}

// One pass over every document, ours (ours_batch over [from, to)) and the
// reference alternating batch by batch, the one going first swapped every
// batch; each side's time summed into the world's ours_s and ref_s. false
// with why set.
template <class World, class Ours>
bool pass(World &w, int batch, Ours ours_batch)
{
    using Clock = std::chrono::steady_clock;
    double ours = 0, ref = 0;
    for (int from = 0, b = 0; from < w.n; from += batch, ++b) {
        const int to = std::min(w.n, from + batch);
        for (int side = 0; side < 2; ++side) {
            const bool ours_now = (side == 0) == (b % 2 == 0);
            const auto start = Clock::now();
            const bool done = ours_now ? ours_batch(w, from, to) : ref_batch(w, from, to);
            (ours_now ? ours : ref) += std::chrono::duration<double>(Clock::now() - start).count();
            if (!done) {
                w.why = ours_now ? "a run failed" : "a reference run failed";
                return false;
            }
            for (int i = from; i < to; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                ++w.rev[k];
                std::error_code ec;
                std::filesystem::remove(w.rel + "b" + std::to_string(i) + ".dwg." + std::to_string(w.gen[k]), ec);
                ++w.gen[k];
            }
        }
    }
    w.ours_s.push_back(ours);
    w.ref_s.push_back(ref);
    return true;
}

} // namespace plaincheckout
