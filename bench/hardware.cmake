vrn_bench(hardware vrn_raster)
