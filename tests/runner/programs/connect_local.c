/* Connects to 127.0.0.1 on the port of its input's second line; prints
   "connected" or "not connected". */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>
int main(void) {
    char line[256];
    if (!fgets(line, sizeof line, stdin) || !fgets(line, sizeof line, stdin)) return 3;
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)atoi(line));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    puts(fd >= 0 && connect(fd, (struct sockaddr *)&address, sizeof address) == 0 ? "connected" : "not connected");
    return 0;
}
