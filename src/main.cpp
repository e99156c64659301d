#include "platform/log/Log.h"

int main(int, char**) {
    eng::Log::info("platformer: engine skeleton");
    return 0;
}
