/* The smallest GUI program to carry the generated resources. Declared
   without the system headers: on x86-64 there is one calling convention. */
int WinMain(void* instance, void* previous, char* command_line, int show) {
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show;
    return 0;
}
