// The independent reader's import of model files timed in-process, as FormatsBench times ours:
// each file read raw (no post-processing, as its command-line tool's "info -r"), three runs
// in one process. One line per file, with the best run's seconds and the first run's (the
// later runs reuse the pages the first one's heap mapped):
//
//   PEER <file> <seconds> <meshes> <faces> <first run's seconds>
//
// run.sh beside FormatsBench runs it on the benchmark's files.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: FormatsPeer <file>...\n");
        return 3;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        double best = 1e9, first = 0;
        unsigned meshes = 0, faces = 0;
        for (int run = 0; run < 3; ++run) {
            Assimp::Importer importer;
            const auto start = std::chrono::steady_clock::now();
            const aiScene* scene = importer.ReadFile(argv[a], 0);
            const auto end = std::chrono::steady_clock::now();
            if (!scene) {
                std::fprintf(stderr, "the peer could not read %s: %s\n", argv[a],
                             importer.GetErrorString());
                status = 1;
                break;
            }
            const double seconds = std::chrono::duration<double>(end - start).count();
            if (run == 0)
                first = seconds;
            best = std::min(best, seconds);
            meshes = scene->mNumMeshes;
            faces = 0;
            for (unsigned m = 0; m < scene->mNumMeshes; ++m)
                faces += scene->mMeshes[m]->mNumFaces;
        }
        if (best < 1e9)
            std::printf("PEER %s %.4f %u %u %.4f\n", argv[a], best, meshes, faces, first);
        std::fflush(stdout);
    }
    return status;
}
