// A shared object that is no module: it has no module image.
extern "C" {
int knotmod_value = 1;
}
