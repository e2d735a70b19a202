// Orvinda: four pictures, one word.
#include "app/app_runner.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return orv::runApp(std::vector<std::string>(argv, argv + argc));
}
