// The whole program in Russian (language id 1049): no Chinese source text left anywhere.
#include "translationcheck.h"

int main(int argc, char **argv) { return translationcheck::run(argc, argv, "1049"); }

#include "moc_translationcheck.cpp"
