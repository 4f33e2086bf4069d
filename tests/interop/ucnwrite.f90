! ucnwrite: an independent writer of concentration files for the interoperability tests.
!
!   ucnwrite STYLE FILE NCOL NROW NLAY NTIMES LISTING RESTART_LISTING
!
! Writes NTIMES saved times of NLAY pairs of a layer header and its layer values with the
! language's own unformatted WRITE statements: plain sequential WRITEs for the record-framed style
! (1), stream access for the raw style (2). At saved time t the layers come in a rotated order
! (t, t+1, ..., NLAY, 1, ..., t-1), so that the last pair in the file is not the last layer.
!
! LISTING receives every field and value written, in the form of 'ucndump --exact'. RESTART_LISTING
! receives the listing of the restart file that the program must make from FILE: for every layer
! 1..NLAY in order a header with the first seven fields of the last header written and the layer's
! index, and the layer's values of the last saved time.
!
! The values and the header fields exercise what must pass bit for bit: negative integers,
! a negative zero, NaNs with payloads, denormals, and label bytes outside printable text.
program ucnwrite
  use, intrinsic :: iso_fortran_env, only: int32, real32
  use listing
  implicit none
  integer(int32) :: style, ncol, nrow, nlay, ntimes
  integer(int32) :: int1, int2, int3, layer, t, m
  real(real32) :: time_value
  character(len=16) :: label
  real(real32), allocatable :: values(:, :), final(:, :, :)
  character(len=1024) :: path, listing_path, restart_path
  integer :: unit, listing_unit, restart_unit, k

  program_name = 'ucnwrite'
  usage = 'ucnwrite STYLE FILE NCOL NROW NLAY NTIMES LISTING RESTART_LISTING'
  style = int_argument(1)
  call get_command_argument(2, path)
  ncol = int_argument(3)
  nrow = int_argument(4)
  nlay = int_argument(5)
  ntimes = int_argument(6)
  call get_command_argument(7, listing_path)
  call get_command_argument(8, restart_path)
  allocate (values(ncol, nrow), final(ncol, nrow, nlay))

  unit = open_concentration_file(trim(path), style, 'replace', 'write')
  open (newunit=listing_unit, file=trim(listing_path), status='replace', action='write')
  open (newunit=restart_unit, file=trim(restart_path), status='replace', action='write')

  do t = 1, ntimes
    do m = 1, nlay
      layer = mod(t + m - 2, nlay) + 1
      int1 = t
      int2 = -layer
      int3 = 1000000 * t + layer
      time_value = 0.25 * real(t) + real(layer) / 1024.0
      label = 'FORTRAN '//achar(0)//achar(9)//char(255)//'TIME '
      call fill(values, t, layer)
      final(:, :, layer) = values
      write (unit) int1, int2, int3, time_value, label, ncol, nrow, layer
      write (unit) values
      call list_pair(listing_unit, int1, int2, int3, time_value, label, ncol, nrow, layer, &
                     values)
    end do
  end do
  close (unit)
  close (listing_unit)

  ! The header fields above now hold those of the last header written.
  do k = 1, nlay
    call list_pair(restart_unit, int1, int2, int3, time_value, label, ncol, nrow, k, &
                   final(:, :, k))
  end do
  close (restart_unit)

contains

  ! Layer values of saved time t: distinct plain numbers, with special bit patterns in the first
  ! row when there is room for them.
  subroutine fill(a, t, layer)
    real(real32), intent(out) :: a(:, :)
    integer(int32), intent(in) :: t, layer
    integer :: i, j
    do i = 1, size(a, 2)
      do j = 1, size(a, 1)
        a(j, i) = real(1000 * layer + t) + real(j) / 8.0 + real(i) / 4096.0
      end do
    end do
    if (size(a, 1) >= 4 .and. size(a, 2) >= 1) then
      a(1, 1) = transfer(int(z'80000000', int32), 0.0_real32)       ! negative zero
      a(2, 1) = transfer(int(z'7FC01234', int32), 0.0_real32)       ! quiet NaN with a payload
      a(3, 1) = transfer(int(z'00000001', int32) + t, 0.0_real32)   ! denormal
      a(4, 1) = transfer(int(z'FF800000', int32), 0.0_real32)       ! negative infinity
    end if
  end subroutine fill

end program ucnwrite
