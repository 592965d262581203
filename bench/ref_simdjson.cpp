// The reference for reading the entries cache: read the whole file and parse it with simdjson
// (its DOM parser, which validates the whole text and decodes every string), nothing else.
// Prints the median time of `runs` reads and parses in milliseconds: after the first, the
// memory freed by the one before is reused, as in a program that has been running a while.
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> times;
    std::size_t items = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        simdjson::padded_string text;
        if (simdjson::padded_string::load(argv[1]).get(text))
            return 1;
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(text).get(root))
            return 1;
        simdjson::dom::array list;
        if (root["items"].get_array().get(list))
            return 1;
        items = list.size();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f %zu\n", times[times.size() / 2], items);
    return 0;
}
