// The program each layer's link check builds: the layer itself is linked in whole.
int main() { return 0; }
