/* A host that loads two models into one process (each a shared object that
 * links libzelmo), unloads model B and goes on with model A, as a
 * simulation tool does with the FMUs or models of one session.
 * Arguments: model A, model B, log of A, log of B. Prints its steps; exit
 * status 0 when all ran. */
#include <dlfcn.h>
#include <stdio.h>

typedef int (*StartFunction)(const char*, int);
typedef void* (*PlainFunction)(const char*);
typedef int (*CallsFunction)(void*);
typedef void (*DestroyFunction)(void*);
typedef void (*StopFunction)(void);

struct Model {
    void* handle;
    StartFunction start;
    PlainFunction plainObject;
    CallsFunction refusedCalls;
    DestroyFunction destroy;
    StopFunction stop;
};

static int load(const char* path, struct Model* m) {
    m->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m->handle) {
        printf("cannot load %s: %s\n", path, dlerror());
        return 0;
    }
    m->start = (StartFunction)dlsym(m->handle, "model_start");
    m->plainObject = (PlainFunction)dlsym(m->handle, "model_plainObject");
    m->refusedCalls = (CallsFunction)dlsym(m->handle, "model_refusedCalls");
    m->destroy = (DestroyFunction)dlsym(m->handle, "model_destroy");
    m->stop = (StopFunction)dlsym(m->handle, "model_stop");
    return m->start && m->plainObject && m->refusedCalls && m->destroy && m->stop;
}

int main(int argc, char** argv) {
    struct Model a, b;
    if (argc != 5 || !load(argv[1], &a) || !load(argv[2], &b)) return 2;
    if (!a.start(argv[3], 1) || !b.start(argv[4], 0)) return 3;
    printf("both started\n");
    /* A plain object of A made while B's functions are the process's. */
    void* extra = a.plainObject("A.extra");
    printf("refused with both: %d\n", a.refusedCalls(extra));
    b.stop();
    dlclose(b.handle);
    printf("B unloaded: %s\n", dlopen(argv[2], RTLD_NOW | RTLD_NOLOAD) ? "no" : "yes");
    fflush(stdout);
    printf("refused after B: %d\n", a.refusedCalls(extra));
    a.destroy(extra);
    a.stop();
    dlclose(a.handle);
    printf("done\n");
    return 0;
}
