vrn_bench(raster vrn_raster)
