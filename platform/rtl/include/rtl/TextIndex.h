#pragma once
// Texts kept end to end in one buffer for substring searches over many of
// them (company names, tax numbers): one pass over contiguous memory in
// place of one search per separately allocated string. Letter case is
// ignored for ASCII letters, as LowerCase does.

#include <cstddef>
#include <string>
#include <vector>

namespace rtl {

class TTextIndex {
public:
    void Clear();
    void Reserve(std::size_t texts, std::size_t bytes);
    // Adds a record of one or more texts (fields); a needle is found inside
    // one field, never across two. Returns the record's index.
    std::size_t Add(const std::string& text);
    std::size_t AddFields(const std::vector<std::string>& fields);
    std::size_t Count() const { return starts_.size(); }
    // Indexes of the records where `needle` occurs, in order (all for an
    // empty needle).
    std::vector<int> Find(const std::string& needle) const;

private:
    std::string text_;                // lower-cased fields, each closed by '\0'
    std::vector<std::size_t> starts_;  // where each record starts
};

}  // namespace rtl
