// The whole program in English (language id 1033): no Chinese source text left anywhere.
#include "translationcheck.h"

int main(int argc, char **argv) { return translationcheck::run(argc, argv, "1033"); }

#include "moc_translationcheck.cpp"
