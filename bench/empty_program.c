/* A program that does nothing: what starting any program of this build costs. */
int main(void) { return 0; }
